#include "app.h"

int main() { lucidra::run(); }
