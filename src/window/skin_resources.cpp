#include "window/skin_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must run outside any namespace.
static void InitResources() {
  Q_INIT_RESOURCE(resources);
}

namespace mv {

void InitSkinResources() {
  InitResources();
}

}  // namespace mv
