// Writes the facet binary's manual page, made from its option table, at build time:
//   facet_man_page OUT.6 DATE
#include <fstream>
#include <iostream>

#include "game/scenes/launch_man_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: facet_man_page OUT.6 YYYY-MM-DD\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << facet::LaunchManPage(argv[2]);
  out.close();
  if (!out) {
    std::cerr << "facet_man_page: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
