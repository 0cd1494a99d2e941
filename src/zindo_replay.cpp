// zindo-replay: the reader on the headless machine.
#include "app/startup.h"

int main() { ProgramMain(); }
