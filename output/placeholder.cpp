// Replaced by the output units.
