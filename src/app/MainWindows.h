#pragma once

#include "app/StartOptions.h"
#include "platform/Result.h"

#include <memory>

class Tabb;
class TCasForm;
class TMainForm;
class TNastavForm;
class TProfilForm;
class TViewForm;
class TVlozForm;

// The program's seven windows, created once in their fixed order and kept
// for the whole run: the main window first (it reads the settings and the
// device list), then the dialogs, which the main window owns.
class MainWindows
{
public:
    // Fails when the main window's construction fails (a device list that
    // exists but cannot be read); no window is left then.
    static Result<std::unique_ptr<MainWindows>> create(const StartOptions &options);
    ~MainWindows();

    MainWindows(const MainWindows &) = delete;
    MainWindows &operator=(const MainWindows &) = delete;

    TMainForm *mainForm() const { return m_mainForm.get(); }
    TProfilForm *profilForm() const { return m_profilForm; }
    TNastavForm *nastavForm() const { return m_nastavForm; }
    TVlozForm *vlozForm() const { return m_vlozForm; }
    TViewForm *viewForm() const { return m_viewForm; }
    TCasForm *casForm() const { return m_casForm; }
    Tabb *abb() const { return m_abb; }

private:
    MainWindows() = default;

    std::unique_ptr<TMainForm> m_mainForm;
    TProfilForm *m_profilForm = nullptr;
    TNastavForm *m_nastavForm = nullptr;
    TVlozForm *m_vlozForm = nullptr;
    TViewForm *m_viewForm = nullptr;
    TCasForm *m_casForm = nullptr;
    Tabb *m_abb = nullptr;
};
