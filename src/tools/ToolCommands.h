#pragma once

// Hooks the tools into the menus: "Excel'den aktarım" of the tools menu opens the spreadsheet
// import, "İşlem Ara" docks the operation search, "Kayıt İzleme Yöneticisi" opens the log window,
// "Kasa Defteri" of the reports menu docks the cash book report. Called once at start-up.
void registerToolCommands();
