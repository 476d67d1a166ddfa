#include "PostingSupport.h"

#include "posting/IslemKaydi.h"

// Writes the operation's record and posts it as one unit, as a voucher does; returns the id.
qint64 save(int code, const PostingArgs &in, qint64 existingId)
{
    IslemKaydi kayit;
    kayit.posting = in;
    kayit.posting.IKod = code;
    kayit.kht = in.edKht;
    kayit.tarih = QDate(2013, 1, 5);
    kayit.saat = QTime(9, 7, 3);
    return islemKaydet(kayit, existingId);
}
