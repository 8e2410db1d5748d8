#include "guide/topic_pages.h"

PageLines TopicPageLines(int topic) {
    return topic <= 4 ? ReferencePageLines(topic) : ExamplePageLines(topic);
}
