// The measures bench_retorno takes of every reader, so that each reader's
// figures mean the same: the first reading alone (MB/s, best of five, and the
// records it took) and a whole run of the reader in a window (seconds); and
// the records of the generated files.
#pragma once

#include "host/host_windows.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

// A record of `largura` columns and its line end: blanks, with each text at
// its first column (1-based).
inline QByteArray registroDe(int largura, std::initializer_list<std::pair<int, QByteArray>> campos)
{
    QByteArray r(largura, ' ');
    for (const auto& [c, t] : campos)
        r.replace(c - 1, t.size(), t);
    return r + "\r\n";
}

// Prints <prefixo>_parse_<n>_records_mb_per_s and ..._taken.
template <class F>
void medeLeitura(const char* prefixo, int n, const QByteArray& bytes, F le)
{
    double melhor = 1e9;
    int tomados = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        tomados = le(bytes);
        melhor = std::min(melhor, double(t.nsecsElapsed()) / 1e9);
    }
    std::printf("%s_parse_%d_records_mb_per_s %.1f\n", prefixo, n, double(bytes.size()) / 1e6 / melhor);
    std::printf("%s_parse_%d_records_taken %d\n", prefixo, n, tomados);
}

// The file written to `caminho` and run by `processa` in the window; the
// seconds of the run alone.
inline double executaLeitor(TF_Processar_Retorno& form, const QString& caminho, const QByteArray& bytes,
                            void (*processa)(TF_Processar_Retorno**))
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    form.Edit2.Text = caminho;
    TF_Processar_Retorno* variavel = &form;
    QElapsedTimer t;
    t.start();
    processa(&variavel);
    return double(t.nsecsElapsed()) / 1e9;
}
