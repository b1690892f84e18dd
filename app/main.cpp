#include "engine/core/log.h"
#include "engine/core/runtime.h"
int main() {
  engine::Runtime rt;
  rt.Run(3);
  return 0;
}
