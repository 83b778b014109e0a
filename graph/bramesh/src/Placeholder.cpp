// Replaced as the maths library lands.
