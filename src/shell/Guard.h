#pragma once

#include "data/DbError.h"
#include "data/Messages.h"

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

// Runs one piece of a screen's work at the screen boundary: a database or conversion error
// is shown to the user through ShowUnexpectedError (the error box with "Ayrıntılar") and ends the piece, so
// no exception ever reaches Qt's event loop. Returns false when the piece failed; when `f` itself returns
// bool, its result is passed on.
template <class F> bool guarded(F &&f)
{
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<F>, bool>) {
            return std::forward<F>(f)();
        } else {
            std::forward<F>(f)();
            return true;
        }
    } catch (const DbError &e) {
        ShowUnexpectedError(e.message());
    } catch (const ConversionError &e) {
        ShowUnexpectedError(e.message());
    } catch (const std::exception &e) {
        ShowUnexpectedError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowUnexpectedError(u"Beklenmeyen bir hata oluştu."_s);
    }
    return false;
}
