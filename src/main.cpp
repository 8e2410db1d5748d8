#include "guide/guide_main.h"
#include "terminal/terminal_host.h"

int main() {
    if (!terminal::StartTerminalHost()) {
        return 1;
    }
    guide::GuideMain();
}
