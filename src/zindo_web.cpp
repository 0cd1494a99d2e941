// zindo on a web page: the reader on the browser machine (a canvas, the
// page's keyboard and mouse, an audio worklet).
#include "app/startup.h"

int main() { ProgramMain(); }
