// The object the shared test precompiled headers are made with.
