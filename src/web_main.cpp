#include "guide/guide_main.h"
#include "guide/screen_size.h"
#include "web/web_host.h"

// The guide in a web page: the browser host shows the machine the guide runs on.
int main() {
    web::StartWebHost({.columns = guide::layoutColumns,
                       .rows = guide::layoutRows,
                       .name = "lha-guide",
                       .endedNotice = "The guide has ended"});
    guide::GuideMain();
}
