// The object the shared library precompiled headers are made with.
