#include "app/MainWindows.h"

#include "app/MainForm.h"
#include "app/NastavForm.h"
#include "app/Tabb.h"
#include "app/ViewForm.h"
#include "devices/ui/VlozForm.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/ProfilForm.h"

Result<std::unique_ptr<MainWindows>> MainWindows::create(const StartOptions &options)
{
    std::unique_ptr<MainWindows> windows(new MainWindows);

    // 1. The main window.
    windows->m_mainForm = std::make_unique<TMainForm>(options);
    TMainForm *main = windows->m_mainForm.get();
    if (auto constructed = main->construct(); !constructed)
        return constructed.error();

    // 2. - 7., each owned by the main window.
    auto *profilForm = new TProfilForm(main);
    auto *nastavForm = new TNastavForm(main);
    auto *vlozForm = new TVlozForm(main);
    auto *viewForm = new TViewForm(main);
    auto *casForm = new TCasForm(main);
    auto *abb = new Tabb(main);

    profilForm->setTextTable(&main->texts());
    profilForm->setProgramFolder(main->programFolder());
    profilForm->setCasForm(casForm);
    main->setWindows({nastavForm, vlozForm, viewForm, abb});
    main->setProfileEditor({
        // ActProfil always opens on profile 1; the editor saves on its own OK.
        [profilForm] { profilForm->openOn(0); },
        [profilForm] { return profilForm->createProfiles(); },
        [profilForm, casForm](const TextTable &texts) {
            profilForm->applyTexts();
            casForm->applyTexts(texts);
        },
    });
    // A double-click on the record dialog's profile box: the editor on the
    // tab it showed last; its OK picks that tab's profile.
    vlozForm->setProfileChooser([profilForm]() -> std::optional<int> {
        if (profilForm->openOn(profilForm->currentTab()) != QDialog::Accepted)
            return std::nullopt;
        return profilForm->currentTab();
    });

    windows->m_profilForm = profilForm;
    windows->m_nastavForm = nastavForm;
    windows->m_vlozForm = vlozForm;
    windows->m_viewForm = viewForm;
    windows->m_casForm = casForm;
    windows->m_abb = abb;
    return windows;
}

MainWindows::~MainWindows() = default;
