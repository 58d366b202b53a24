#include <cstdio>

#include "frontend/Launcher.h"

int main(int argc, char** argv) { return game::Launcher().run(argc, argv); }
