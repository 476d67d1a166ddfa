#pragma once

// The rows a new phone book starts with, shared by the emulator (which writes them into a new
// book) and the tests (which write them into an outside phone's book before each case).

// The phone book's tables, in the order the emulator creates them.
inline constexpr const char *kPhoneTables[] = {"pb",       "doviz",    "dbinfo",  "varlik",   "banhrk",
                                               "banislem", "bankart",  "carhrk",  "carislem", "carkart",
                                               "kashrk",   "kasislem", "kaskart", "stkkart"};

// The seed of a new book, with the ids a new desktop database gives the same rows. The rates
// keep four decimals, as the desktop's rate columns do.
inline constexpr const char *kPhoneSeed[] = {
    "INSERT INTO dbinfo (_id, dbid, adi, eposta, telefon, zaman, passreq) "
    "VALUES (1, '', 'Buraya Adınızı Yazın', 'bilgi@veza.com.tr', '', '', 0)",
    "INSERT INTO pb (_id, pbkod, ack, sira, yerel) VALUES (1, 'TL', 'TÜRK LİRASI', 1, 1)",
    "INSERT INTO pb (_id, pbkod, ack, sira, yerel) VALUES (2, 'USD', 'ABD DOLARI', 2, 0)",
    "INSERT INTO pb (_id, pbkod, ack, sira, yerel) VALUES (3, 'EUR', 'AVRUPA PARA BİRİMİ', 3, 0)",
    "INSERT INTO pb (_id, pbkod, ack, sira, yerel) VALUES (4, 'ALT', 'ALTIN (24 AYAR)', 4, 0)",
    "INSERT INTO kaskart (_id, pb, kaskod, adi, bakiye, sira) VALUES (5, 'TL', 'TL', 'TÜRK LIRASI', 0, 1)",
    "INSERT INTO kaskart (_id, pb, kaskod, adi, bakiye, sira) VALUES (6, 'USD', 'USD', 'DOLAR', 0, 3)",
    "INSERT INTO kaskart (_id, pb, kaskod, adi, bakiye, sira) VALUES (7, 'EUR', 'EUR', 'EURO', 0, 4)",
    "INSERT INTO kaskart (_id, pb, kaskod, adi, bakiye, sira) VALUES (8, 'ALT', 'ALT', 'ALTIN', 0, 5)",
    "INSERT INTO doviz (_id, pb, zaman, alis, satis) VALUES (9, 'USD', '2012-11-07 17:15:00', 1.7682, "
    "1.7767)",
    "INSERT INTO doviz (_id, pb, zaman, alis, satis) VALUES (10, 'EUR', '2012-11-07 17:15:00', 2.2615, "
    "2.2724)",
    "INSERT INTO doviz (_id, pb, zaman, alis, satis) VALUES (11, 'ALT', '2012-11-07 17:15:00', 97.697, "
    "98.575)",
};
