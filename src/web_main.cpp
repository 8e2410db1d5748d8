#include "guide/guide_main.h"
#include "web/web_host.h"

// The guide in a web page: the browser host shows the machine the guide runs on.
int main() {
    web::StartWebHost();
    guide::GuideMain();
}
