#pragma once

class TfMainMenu;

// With [Rates] FetchAtStart on, a book's main menu reads today's bulletin without holding up
// the window and keeps the rates of the defined currencies the book has none for on the
// bulletin's day; a rate already kept for that day (perhaps corrected by hand) stays as it is.
// The main menu's rate panel then follows. A failure goes to the status line and the log, never
// into a box: nobody asked for it just now.
void fetchRatesAtStart(TfMainMenu *menu);
