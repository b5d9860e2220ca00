#pragma once

// What a run does with each clock it reaches.
enum class TransferKind
{
    Send, // the clock gets its profile's three messages
    Probe, // the connection test: connect and close again, sending nothing
};
