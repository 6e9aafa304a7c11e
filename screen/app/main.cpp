// Process entry of the desktop application.
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) { return tav::plat_qtMain(argc, argv); }
