// Replaced as the printer link lands.
