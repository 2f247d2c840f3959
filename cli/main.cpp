/*
 * Hands the arguments after the program name to cli::run, which writes through descriptors 1 and 2
 * and gives the exit status.
 */
#include "cli/actions.h"
#include "cli/output.h"

int main(int argc, char** argv) {
  cli::DescriptorOutput out(1), err(2, true);
  return cli::run(std::vector<std::string>(argv + 1, argv + argc), out, err);
}
