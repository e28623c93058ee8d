// An empty program, linked with every object of one library to show that the library needs no layer above it.
int main() { return 0; }
