/*
 * Both singletons are built on first use; PromptEvents is never destroyed here.
 */
#include "core/PromptSources.h"

PromptSources& PromptSources::inst()
{
    static PromptSources sources;
    return sources;
}

PromptEvents& PromptEvents::inst()
{
    static PromptEvents* events = new PromptEvents();
    return *events;
}

#include "moc_PromptSources.cpp"
