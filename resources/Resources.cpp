/*
 * Registers two embedded resource collections, a single time however many threads call it.
 */
#include "Resources.h"

#include <QtGlobal>

#include <mutex>

static void InitQuillmoretResources()
{
    Q_INIT_RESOURCE(quillmoret);
    Q_INIT_RESOURCE(translations);
}

void InitResources()
{
    static std::once_flag once;
    std::call_once(once, InitQuillmoretResources);
}
