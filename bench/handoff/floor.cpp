// The floor of a later launch: an empty program linked with the program's libraries, so that
// starting it costs what loading them costs.
int main() {}
