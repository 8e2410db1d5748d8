#include <optional>
#include <span>

#include "cli/opening_keys.h"
#include "guide/guide_main.h"
#include "guide/screen_size.h"
#include "web/web_host.h"

// The guide in a web page: the browser host shows the machine the guide runs on. The page's
// address may name a topic after its "#", as the command line names one; one that names none
// opens the title, with no error.
int main() {
    const std::optional<pc::Keystroke> opening = cli::KeyToOpen(web::AddressFragment());
    web::StartWebHost({.columns = guide::layoutColumns,
                       .rows = guide::layoutRows,
                       .name = "lha-guide",
                       .endedNotice = "The guide has ended"},
                      opening ? std::span(&*opening, 1) : std::span<const pc::Keystroke>());
    guide::GuideMain();
}
