#pragma once

#include <QDialog>

// The About box. Its texts are its own: the text table does not reach it.
class Tabb : public QDialog
{
    Q_OBJECT

public:
    explicit Tabb(QWidget *parent = nullptr);

    void reject() override;

    static constexpr const char *kProductLine = "Tikvora Software";
    static constexpr const char *kSystemsLine = "Win 10 / 8 / 7 / XP";
    static constexpr const char *kVersionLine = "Version 1.00.05 TCP ";
    static constexpr const char *kOwnershipLine = "Copyright © 2026 The Tikvora developers";
    static constexpr const char *kRightsLine = "All Rights Reserved.";
};
