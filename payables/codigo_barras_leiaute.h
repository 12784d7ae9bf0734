// Splitting an entered boleto code into the modality row's columns by the
// bar-code layout of its type (V_CONFIG_BOLETO), and the rows of the grid of
// configured fields. The split is a pure function of the layout rows and the
// code; the window reads the layout with bound parameters and writes the
// result into its row.
//
// Decisions a reader might question:
// - VALOR_DOCUMENTO is a number: the digits of its pieces, read as cents,
//   exact (never text formatted by the system's settings).
// - A code with a character that is not a digit is refused with the
//   wrong-code message of the layout's kind, before anything is cleared.
#pragma once

#include "payables/codigo_barras_boleto.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace kf::payables {

// One configured field of a bar-code layout.
struct CampoLeiaute {
    QString nomeCampo;  // NOME_CAMPO: column of the modality row
    QString descricao;  // DESCRICAO: caption in the grid
    int posicao = 1;    // POSICAO: first position, from 1
    int tamanho = 0;    // TAMANHO
    int ordem = 0;      // ORDEM
};

// A column and what it receives: a text, or cents (VALOR_DOCUMENTO).
struct ValorColuna {
    QString coluna;
    QString texto;
    bool centavos = false;
    qint64 valorCentavos = 0;
};

struct Separacao {
    QString mensagem;                  // refusal; nothing is written
    std::vector<QString> limpas;       // columns cleared first, in ORDEM
    std::vector<ValorColuna> valores;  // then filled, first appearance order
};

// The last position any field reaches (posicao_maxima).
int PosicaoMaxima(const std::vector<CampoLeiaute>& campos);

// "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a
// parametrização desse banco!" CR "Existem campos parametrizados que vão até
// a posição N e o código de barras informado possui apenas M posições."
QString MensagemCodigoInsuficiente(int posicaoMaxima, int tamanhoCodigo);

// The split of `codigo` by `campos` (already in ORDEM). An empty layout or
// a code "!" or empty gives nothing to write.
Separacao SeparaCodigoBarra(const std::vector<CampoLeiaute>& campos, const QString& codigo, TipoLeiaute leiaute);

// "0.##": a value in cents with at most two decimals, point separator.
QString FormataZeroCerquilhas(qint64 centavos);

} // namespace kf::payables
