#include "app/ui/MainWindows.h"

#include "app/ui/MainForm.h"
#include "app/ui/NastavForm.h"
#include "app/ui/Tabb.h"
#include "app/ui/ViewForm.h"
#include "devices/ui/VlozForm.h"

Result<std::unique_ptr<MainWindows>> MainWindows::create(const StartOptions &options)
{
    std::unique_ptr<MainWindows> windows(new MainWindows);

    // 1. The main window.
    windows->m_mainForm = std::make_unique<TMainForm>(options);
    TMainForm *main = windows->m_mainForm.get();
    if (auto constructed = main->construct(); !constructed)
        return constructed.error();

    // 2. The profile editor is created here once it exists.

    // 3. - 5.
    windows->m_nastavForm = new TNastavForm(main);
    windows->m_vlozForm = new TVlozForm(main);
    windows->m_viewForm = new TViewForm(main);

    // 6. The schedule entry dialog is created here once it exists.

    // 7.
    windows->m_abb = new Tabb(main);

    main->setWindows({windows->m_nastavForm, windows->m_vlozForm, windows->m_viewForm, windows->m_abb});
    return windows;
}

MainWindows::~MainWindows() = default;
