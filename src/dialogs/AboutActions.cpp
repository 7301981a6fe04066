#include "AboutActions.h"

#include "corvella/Diagnostics.h"
#include "web/Browser.h"

bool RunAboutButton(int id, int webButton, int diagnosticsButton, const char* address) {
  if (id == webButton) {
    // Without a browser opener the box has nothing better to offer: the click does nothing.
    OpenURL(address);
    return true;
  }
  if (id == diagnosticsButton) {
    Corvella_Diags();
    return true;
  }
  return false;
}
