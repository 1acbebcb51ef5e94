#include "cli/CliCommands.h"

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    // The aspect text takes the user's decimal separator, as the window's does; numbers on
    // the command line are read the same in every locale.
    std::setlocale(LC_ALL, "");
    return RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
