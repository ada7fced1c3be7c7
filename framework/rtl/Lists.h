#pragma once
// TList (a list of untyped pointers) and TStringList (strings with an
// optional object each), with the framework's index checks and text forms.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/Exceptions.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ixo {

class TStream;

class IXO_CORE_EXPORT TList {
public:
    int Count() const { return int(FItems.size()); }
    void *Get(int index) const; // raises EListError on a bad index
    void Put(int index, void *item);
    void *operator[](int index) const { return Get(index); }
    int Add(void *item)
    {
        FItems.push_back(item);
        return Count() - 1;
    }
    void Insert(int index, void *item);
    void Delete(int index);
    int IndexOf(const void *item) const;
    int Remove(const void *item); // index it had, or -1
    void *First() const { return Get(0); }
    void *Last() const { return Get(Count() - 1); }
    void Clear() { FItems.clear(); }
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Pack(); // removes the null entries

private:
    [[noreturn]] static void Error(int index);
    std::vector<void *> FItems;
};

class IXO_CORE_EXPORT TStringList {
public:
    enum class Encoding { Utf8, Unicode }; // Unicode: UTF-16LE with FF FE
    enum class Duplicates { Accept, Ignore, Error };

    int Count() const { return int(FItems.size()); }
    const QString &Get(int index) const; // raises EListError
    void Put(int index, const QString &s);
    QString operator[](int index) const { return Get(index); }
    void *Objects(int index) const;
    void SetObject(int index, void *obj);

    int Add(const QString &s) { return AddObject(s, nullptr); }
    int AddObject(const QString &s, void *obj);
    void Insert(int index, const QString &s, void *obj = nullptr);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    void Exchange(int a, int b);
    int IndexOf(const QString &s) const;
    int IndexOfObject(const void *obj) const;
    bool Find(const QString &s, int &index) const; // binary search of a sorted list

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    void Sort();
    Duplicates DuplicatesMode() const { return FDuplicates; }
    void SetDuplicates(Duplicates d) { FDuplicates = d; }

    // Lines joined with "\n" after each; setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString &text);
    // Items separated by commas, quoted with '"' when they hold a blank, a comma
    // or a quote (quotes doubled); setting reads that form back.
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString Names(int index) const; // the part before '='
    QString Values(const QString &name) const;
    QStringList ToQStringList() const;

    // Detects a UTF-16LE (FF FE) or UTF-8 (EF BB BF) byte-order mark; without
    // one the text is read as UTF-8. Reads from the stream's position to its end.
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream, Encoding enc = Encoding::Utf8) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName, Encoding enc = Encoding::Utf8) const;

private:
    struct Item {
        QString S;
        void *Obj = nullptr;
    };
    int Compare(const QString &a, const QString &b) const;
    [[noreturn]] static void Error(int index);
    std::vector<Item> FItems;
    bool FCaseSensitive = false;
    bool FSorted = false;
    Duplicates FDuplicates = Duplicates::Ignore;
};

} // namespace ixo
