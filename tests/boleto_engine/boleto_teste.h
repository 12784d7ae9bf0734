// Helpers the boleto engine tests share: the message of the engine error a
// call throws, and the account and beneficiary every bank case starts from.
#pragma once

#include "boleto_engine/blModelo.h"
#include "boleto_engine/blTipos.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kf::boleto::teste {

// The engine error's message, or "<no error>" when the call throws none.
inline QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EblErro& e) {
        return e.mensagem();
    }
    return QStringLiteral("<no error>");
}

// Agency 1234-5, post 07, account 12345-6, beneficiary 7654321-8, document
// date 01/07/2024.
inline TblTitulo tituloComConta()
{
    TblTitulo t;
    auto& c = t.Cedente.ContaBancaria;
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.PostoAgencia = "07";
    c.NumeroConta = "12345";
    c.DigitoConta = "6";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "8";
    t.DataDocumento = QDate(2024, 7, 1);
    return t;
}

} // namespace kf::boleto::teste
