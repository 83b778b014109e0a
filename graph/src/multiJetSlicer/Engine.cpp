/*
 * Holds the flags, callback and progress range that control a slicing run. terminal only raises
 * m_terminated; the child is killed later, when BraEngine::monitorSlice sees the flag in its
 * polling loop.
 */
#include "slice/Engine.h"

namespace Ambrine {

int Engine::terminal()
{
    m_terminated = true;
    return 0;
}

int Engine::pause()
{
    m_paused = true;
    return 0;
}

int Engine::resume()
{
    m_paused = false;
    return 0;
}

void Engine::setUserData(void* user)
{
    m_userData = user;
}

void Engine::setCallback(Callback callback)
{
    m_callback = callback;
}

bool Engine::isTerminal() const
{
    return m_terminated;
}

void Engine::setCallback(Callback callback, void* user, int begin, int end)
{
    m_callback = callback;
    m_userData = user;
    m_rangeBegin = begin;
    m_rangeEnd = end;
}

} // namespace Ambrine
