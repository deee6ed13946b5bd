// Tools of our own that make sample data.
