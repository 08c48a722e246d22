#pragma once
// A carrier that leaves a job as the window leaves one whose share hangs:
// once the job waits in a hanging link, the user's stop, and the carrier's
// return without the job's end. A job that never waits there is waited for.

#include "platform/Transit.h"
#include "support/StandInShare.h"

#include <chrono>
#include <future>
#include <thread>

inline Carrier CarrierLeavingWhenHeld(HangingLink &link)
{
    return [&link](Transit &transit, const TransitJob &job) {
        // Only this job's own wait counts: an earlier job may still wait.
        const int heldBefore = link.held();
        std::future<void> travel = StartJobThread(transit, job);
        while (travel.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            if (link.held() > heldBefore) {
                transit.stop();
                if (transit.abandon())
                    return;
            }
        }
        travel.get();
    };
}

// Waits until every job left has ended (its call came back).
inline bool LeftJobsEnded()
{
    for (int i = 0; i < 2000 && StuckJobs() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return StuckJobs() == 0;
}
