// The 44-digit boleto bar code, its typeable line and its interleaved 2 of 5
// bars (pattern and image). The title builds the digits (TblTitulo::CodigoBarra);
// everything here derives from the digits alone.
#pragma once

#include <QImage>
#include <QString>

namespace kf::boleto {

// Bar image: narrow element 1 px, wide 3 px, 50 px high. For a code that is
// not all digits `imagem` is empty (0 px wide) and `texto` holds "Erro", the
// text written at its top left corner.
struct TblImagemBarras {
    QImage imagem;
    int largura = 0;
    int altura = 50;
    QString texto;
};

class TblCobCodBar {
public:
    TblCobCodBar() = default;
    explicit TblCobCodBar(QString codigo) : Codigo(std::move(codigo)) {}

    QString Codigo; // normally 44 digits

    // «AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE» (54 characters).
    // A code that is not exactly 44 digits is refused.
    QString LinhaDigitavel() const;
    // The same 47 digits without the dots and blanks.
    QString LinhaDigitavelNumeros() const;
    // "0"/"1" per narrow/wide element, start and stop included; "Erro" when
    // the code holds a non-digit.
    QString GetPadraoBarras() const;
    TblImagemBarras Imagem() const;
};

class TblTitulo;

namespace detail {
// The title's 44 digits into out44 (what TblTitulo::CodigoBarra wraps).
void montarCodigoBarras(TblTitulo& titulo, char* out44);
// Typeable line of 44 digits into out[0..54); refuses anything but 44 digits.
void linhaDigitavel(const char* codigo, int tamanho, char* out54);
} // namespace detail

// The bar code's general check digit, with the engine's rule for every
// digit routine: a character that is not a digit raises the invalid-integer
// error (EblErro), never counts as some digit. The arithmetic is shared with
// the core's routines of the same names (core/util/bar_code_digit.h), which
// keep their own rule for non-digits.
//
// Whether the digit at position 5 of a 44-character code is its general
// check digit; a code of another length is not valid (false).
bool ValidaCodigoBarras(const QString& codigo);
// The general check digit of a 44-character code (modulo 11 over the other
// 43, weights 2-9; remainders 0, 1 and 10 give 1); another length is refused.
int DigitoCodigoBarras(const QString& codigo);
// Whether the three field digits of a typeable line (47 digits, or the
// formatted 54 characters) are right.
bool ValidaLinhaDigitavel(const QString& linha);
// The 44-digit bar code a typeable line stands for (digits of the line only).
QString CodigoBarrasDaLinha(const QString& linha);

} // namespace kf::boleto
