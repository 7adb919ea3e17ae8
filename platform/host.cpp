// Installing a host: each part goes where the layer keeps it (windows.cpp, dialogs.cpp,
// message_loop.cpp, window_classes.cpp).
#include "platform/host.h"

void InstallHost(const Host& host) {
  SetWindowHost(host.windows);
  SetDialogHost(host.dialogs);
  SetLoopHost(host.loop);
  SetDesktopHost(host.desktop);
}
