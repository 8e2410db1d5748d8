/*
 * Picks a page's group by topic: 4 goes to ReferencePageLines, 5 to ExamplePageLines.
 */
#include "guide/topic_pages.h"

namespace guide {

PageLines TopicPageLines(int topic) {
    return topic <= 4 ? ReferencePageLines(topic) : ExamplePageLines(topic);
}

}  // namespace guide
