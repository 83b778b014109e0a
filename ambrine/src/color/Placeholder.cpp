// Replaced as the colour half lands.
