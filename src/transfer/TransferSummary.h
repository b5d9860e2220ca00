#pragma once

// What a run did, as its summary line counts it.
struct TransferSummary
{
    int attempts = 0; // addresses tried
    int failures = 0; // addresses that did not take their configuration
    bool stopped = false; // the run was cut short at a safe point
};
