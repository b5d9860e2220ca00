/*
 * Reads the input as a plan file. A refusal must name the file; a plan that is accepted must pass
 * its own check and come back equal after being written as UTF-8 lines and read again.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "plan/PlanFile.h"
#include "platform/TextCodec.h"

int FuzzTargets::planFile(const std::uint8_t *data, std::size_t size)
{
    const QString name = QStringLiteral("Plan.ini");
    const auto plan = PlanFile::fromBytes(fuzzBytes(data, size), name);
    if (!plan) {
        fuzzCheck(plan.error().message.contains(name), "an error names the file");
        return 0;
    }
    fuzzCheck(plan->check().ok(), "a plan that reads is a sound plan");
    // What the window would write reads back as the same plan.
    const auto written = TextCodec::encode(
        PlanFile::lines(*plan).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TextEncoding::Utf8);
    fuzzCheck(written.ok(), "a plan can be written");
    const auto reread = PlanFile::fromBytes(*written, name);
    fuzzCheck(reread.ok(), "a written plan reads");
    // The plans are compared, not the bytes, since the input may be laid out differently from what
    // is written.
    fuzzCheck(*reread == *plan, "a written plan reads as it was");
    return 0;
}
