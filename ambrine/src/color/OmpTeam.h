#pragma once

// The OpenMP runtime ends the whole process when the system refuses a
// thread of a team it starts. So each thread that runs parallel loops sizes
// its team once, to what the process can start at that moment, and starts it
// at once; its later loops never ask for more threads than that team holds.

#include <mutex>

namespace Ambrine {

// How many threads a team of `wanted` can have now, the caller counted:
// one more than the threads the system lets start beside it (at most
// wanted - 1), each ended again before this returns.
int startableTeam(int wanted);

// How many of `wanted` more threads the system lets start now, counted as
// above while no team is started.
int startableThreads(int wanted);

// On the calling thread: its loops use `wanted` threads (at least one), at
// most as many as its team holds. A thread without a team first gets one,
// sized and started as above; a smaller `wanted` shrinks the team for good.
void useOmpThreads(int wanted);

// On a thread that is given no team (a worker of a pool, a job thread
// without one): its parallel loops run on it alone and start no thread.
void keepLoopsSerial();

// Once, before any team: no nested teams.
void setUpOmpRuntime();

// Held while a team is sized and started; whoever starts a thread of its own
// while teams may be starting holds it too, so no team counts a free thread
// that another start then takes.
std::unique_lock<std::mutex> lockThreadStarts();

} // namespace Ambrine
