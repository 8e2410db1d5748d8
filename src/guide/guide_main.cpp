#include "guide/guide_main.h"

#include "console/markup.h"
#include "console/screen.h"
#include "guide/guide_lines.h"
#include "guide/guide_menu.h"
#include "guide/palette.h"
#include "guide/title_screen.h"
#include "guide/topic_pages.h"
#include "process/keyboard.h"
#include "process/startup.h"

namespace {

void Quit() {
    ClearToNormal();
    EndProcess(exitSuccess);
}

}  // namespace

void GuideMain() {
    StartProcess();
    for (;;) {
        TitleScreen();
        const TopicNumber topic = RunGuideMenu();
        if (topic >= 1 && topic <= topicCount) {
            ShowTopicPage(topic);
        } else if (topic == quitTopic) {
            Quit();
        } else {
            // Esc: the title screen and the menu stay as they are.
            EndProcess(exitSuccess);
        }
    }
}

void ShowTopicPage(TopicNumber topic) {
    ClearScreen(pageForeground, pageBackground);
    HideCursor();
    WriteGuideLines(TopicPageLines(topic));
    ReturnPrompt();
}

void ReturnPrompt() {
    Locate(2, 25);
    WriteMarkup("<BRIGHT CYAN>Press ");
    WriteMarkup("Space Bar To Go back to Menu!");
    Locate(1, 1);
    WriteMarkup("<NORMAL>");
    WritePlain("\n");
    FlushAndWaitKey();
    ClearScreen(titleForeground, titleBackground);
}
