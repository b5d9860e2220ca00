#pragma once

// The pacing of a run. The clocks need the pauses between messages and
// between clocks; tests and the benchmark set their own.
struct TransferTiming
{
    static constexpr int kMessagePauseMs = 200; // after each message and before closing
    static constexpr int kPassPauseMs = 1000; // after every address
    static constexpr int kConnectTimeoutMs = 1000; // name look-up and connection

    int messagePauseMs = kMessagePauseMs;
    int passPauseMs = kPassPauseMs;
    int connectTimeoutMs = kConnectTimeoutMs;
};
