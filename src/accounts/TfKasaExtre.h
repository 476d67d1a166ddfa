#pragma once

#include "accounts/TfExtre.h"

// "Kasa Defteri": the movements of a cash box.
class TfKasaExtre : public TfExtre
{
    Q_OBJECT
public:
    explicit TfKasaExtre(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TOdmKartlar> newKart() const override;
    std::unique_ptr<TOdmHrk> newHrk() const override;
};
