#pragma once
// CP932 (Windows Japanese) text: the encoding of every file the programs share
// with the host and of the texts kept in drawings. In memory texts are QString;
// they become CP932 bytes only at a file or user-area boundary.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qdmx {

// Maps characters that Linux input methods produce to the ones CP932 holds
// (WAVE DASH to FULLWIDTH TILDE, MINUS SIGN to FULLWIDTH HYPHEN-MINUS, ...).
QString cp932PreMap(const QString& text);

// Encodes text as CP932. Characters CP932 lacks are never written as bytes:
// the result is false, out is left empty and badChars receives each such
// character once, in order of first appearance.
bool toCp932(const QString& text, QByteArray* out, QString* badChars = nullptr);
// Convenience: the bytes, or an empty array with ok = false on a character CP932 lacks.
QByteArray cp932Bytes(const QString& text, bool* ok = nullptr);
// True when every character of text can be stored in CP932.
bool isCp932Encodable(const QString& text, QString* badChars = nullptr);

// Decodes CP932 bytes; invalid or incomplete sequences become U+FFFD.
QString fromCp932(const QByteArray& bytes);

// CP932 byte count of text (a character CP932 lacks counts as 2 bytes).
int cp932Length(const QString& text);
// The longest prefix of text whose CP932 form fits in maxBytes, cut on a
// character boundary (never half a double-byte character).
QString cp932Left(const QString& text, int maxBytes);
// The same cut on raw CP932 bytes: never ends inside a double-byte character.
QByteArray cp932LeftBytes(const QByteArray& bytes, int maxBytes);

// Text files of the programs: CP932, lines ended by CR LF. Reading accepts
// CR LF, LF or CR line ends; a final line end does not add an empty line.
bool readCp932Lines(const QString& path, QStringList* lines, QString* error = nullptr);
bool readCp932Text(const QString& path, QString* text, QString* error = nullptr);
// Writes lines each followed by CR LF, through the safe write. Fails without
// touching the file when a line holds a character CP932 lacks.
bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error = nullptr);
// Writes text as it is (line ends inside it are turned into CR LF).
bool writeCp932Text(const QString& path, const QString& text, QString* error = nullptr);

}  // namespace qdmx
