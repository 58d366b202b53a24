// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "app/Launcher.h"

// Hands the command line to the launcher, whose result becomes the exit code.
int main(int argc, char** argv) { return game::Launcher().run(argc, argv); }
