/*
 * Runs the guide as an endless loop of title screen, menu and topic page. GuideMain starts the
 * process once, and after a page ReturnPrompt clears the screen to the title colours for the next
 * pass. The way out is EndProcess, reached by Quit or by Esc.
 */
#include "guide/guide_main.h"

#include "console/markup.h"
#include "console/screen.h"
#include "guide/guide_lines.h"
#include "guide/guide_menu.h"
#include "guide/palette.h"
#include "guide/screen_size.h"
#include "guide/title_screen.h"
#include "guide/topic_pages.h"
#include "process/keyboard.h"
#include "process/startup.h"

namespace guide {

namespace {

void Quit() {
    console::ClearToNormal();
    process::EndProcess(process::exitSuccess);
}

}  // namespace

void GuideMain() {
    process::StartProcess();
    for (;;) {
        TitleScreen();
        const TopicNumber topic = RunGuideMenu();
        if (topic >= 1 && topic <= topicCount) {
            ShowTopicPage(topic);
        } else if (topic == quitTopic) {
            Quit();
        } else {
            // Esc: the title screen and the menu stay as they are.
            process::EndProcess(process::exitSuccess);
        }
    }
}

void ShowTopicPage(TopicNumber topic) {
    console::ClearScreen(pageForeground, pageBackground);
    console::HideCursor();
    WriteGuideLines(TopicPageLines(topic));
    ReturnPrompt();
}

void ReturnPrompt() {
    // A page has at most 24 rows, which leaves row 25 free for the prompt.
    console::Locate(2, layoutRows);
    console::WriteMarkup("<BRIGHT CYAN>Press ");
    console::WriteMarkup("Space Bar To Go back to Menu!");
    // The line break below would scroll the page if it were written on row 25, so the cursor goes
    // to the top first.
    console::Locate(1, 1);
    console::WriteMarkup("<NORMAL>");
    console::WritePlain("\n");
    process::FlushAndWaitKey();
    console::ClearScreen(titleForeground, titleBackground);
}

}  // namespace guide
