// Replaced as the shared helpers land.
