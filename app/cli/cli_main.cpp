/*
 * Runs the command line on the arguments after the program name, through RunCli.
 */
#include <iostream>

#include "app/cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return oblast::cli::RunCli(oblast::cli::Args(argv + 1, argv + argc), std::cout, std::cerr);
}
