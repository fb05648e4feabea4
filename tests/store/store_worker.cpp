// One worker of the store torture (StoreTorture.h):
//   store_worker <folder> <name> <seed> <milliseconds>
// Until the time is up it opens the store, writes values (one change each,
// or several keys and values of both files in one change), deletes some of
// what it wrote, reads other workers' keys back and checks every byte, and
// closes the store again, at random. Each change is announced on standard
// output once it is committed:
//   + m|u <path> <name>    the value is there (m: HKEY_LOCAL_MACHINE, u: HKEY_CURRENT_USER)
//   - m|u <path> <name>    the value is gone
//   -k m|u <path>          the key and everything below it is gone
//   ? m|u <path> <name>    about to delete the value (?k: the key), so that a
//                          worker killed meanwhile may have done so or not
//   r                      a key was read back and was right
//   ! <status>             a write was refused (the store was busy), nothing announced
// A read that finds wrong bytes or a damaged store ends the worker with a
// message on standard error and exit status 4.
#include "regapi/RegistryApi.h"
#include "store/SqliteRegistry.h"
#include "StoreTorture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using orv::platform::KeyRef;
using orv::platform::RegistryBackend;

namespace {

struct Item {
    char hive;         // 'm' or 'u'
    std::string path;  // below the root
    std::string name;  // empty for a key
};

class Worker {
public:
    Worker(QString folder, std::string name, std::uint32_t seed)
        : folder_(std::move(folder)), name_(std::move(name)), random_(seed)
    {
    }

    int run(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            if (!store_) {
                QString error;
                store_ = orv::store::openSqliteRegistry(folder_, &error);
                if (!store_)
                    return fail("cannot open the store: " + error.toStdString());
            }
            const int dice = pick(100);
            LONG status = ERROR_SUCCESS;
            if (dice < 35)
                status = writeOne();
            else if (dice < 50)
                status = writeMany();
            else if (dice < 58)
                status = deleteOne();
            else if (dice < 92)
                status = readOther();
            else if (dice < 99)
                store_.reset();  // closes the store; the next round opens it again
            else
                break;  // ends early, closing the store
            if (status == -1)
                return 4;
            if (status == ERROR_BADDB)
                return fail("the store is damaged (status 1009)");
            if (status != ERROR_SUCCESS) {
                std::printf("! %ld\n", long(status));
                std::fflush(stdout);
            }
        }
        store_.reset();
        return 0;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    int fail(const std::string& what)
    {
        std::fprintf(stderr, "store_worker %s: %s\n", name_.c_str(), what.c_str());
        return 4;
    }

    static HKEY rootOf(char hive) { return hive == 'm' ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
    static std::string base(char hive) { return hive == 'm' ? "SOFTWARE\\Torture" : "Software\\Torture"; }
    char anyHive() { return pick(10) < 7 ? 'm' : 'u'; }

    LONG key(char hive, const std::string& path, KeyRef& out)
    {
        KeyRef root;
        bool created = false;
        const LONG status = store_->root(rootOf(hive), root);
        return status != ERROR_SUCCESS ? status : store_->createPath(root, path, out, created);
    }

    LONG put(char hive, const std::string& path, const std::string& name)
    {
        KeyRef at;
        if (const LONG status = key(hive, path, at); status != ERROR_SUCCESS)
            return status;
        return store_->setValue(at, name, REG_BINARY, orv::test::tortureData(path, name));
    }

    void announce(char sign, const Item& item)
    {
        if (item.name.empty())
            std::printf("%ck %c %s\n", sign, item.hive, item.path.c_str());
        else
            std::printf("%c %c %s %s\n", sign, item.hive, item.path.c_str(), item.name.c_str());
    }

    LONG writeOne()
    {
        const char hive = anyHive();
        const Item item{hive, base(hive) + "\\" + name_, "v" + std::to_string(++sequence_)};
        if (const LONG status = put(item.hive, item.path, item.name); status != ERROR_SUCCESS)
            return status;
        announce('+', item);
        std::fflush(stdout);
        values_.push_back(item);
        return ERROR_SUCCESS;
    }

    // Several keys and values, in both files, as one change.
    LONG writeMany()
    {
        const std::string sub = "k" + std::to_string(++sequence_);
        std::vector<Item> items;
        const int count = 1 + pick(12);
        for (int i = 0; i < count; ++i) {
            const char hive = i == 0 ? 'm' : anyHive();
            items.push_back({hive, base(hive) + "\\" + name_ + "\\" + sub + (pick(3) == 0 ? "\\deeper" : ""),
                             "x" + std::to_string(i)});
        }
        if (const LONG status = store_->beginTransaction(); status != ERROR_SUCCESS)
            return status;
        for (const Item& item : items) {
            if (const LONG status = put(item.hive, item.path, item.name); status != ERROR_SUCCESS) {
                store_->rollbackTransaction();
                return status;
            }
        }
        if (const LONG status = store_->commitTransaction(); status != ERROR_SUCCESS)
            return status;
        for (const Item& item : items)
            announce('+', item);
        std::fflush(stdout);
        keys_.push_back({'m', base('m') + "\\" + name_ + "\\" + sub, {}});
        keys_.push_back({'u', base('u') + "\\" + name_ + "\\" + sub, {}});
        values_.insert(values_.end(), items.begin(), items.end());
        return ERROR_SUCCESS;
    }

    LONG deleteOne()
    {
        KeyRef root;
        const bool whole = !keys_.empty() && (values_.empty() || pick(2) == 0);
        if (!whole && values_.empty())
            return ERROR_SUCCESS;
        std::vector<Item>& list = whole ? keys_ : values_;
        const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(list.size())));
        const Item item = list[at];
        if (const LONG status = store_->root(rootOf(item.hive), root); status != ERROR_SUCCESS)
            return status;
        announce('?', item);
        std::fflush(stdout);
        LONG status = ERROR_SUCCESS;
        if (whole) {
            status = store_->deletePath(root, item.path, true);
        } else {
            KeyRef target;
            status = store_->openPath(root, item.path, target);
            if (status == ERROR_SUCCESS)
                status = store_->deleteValue(target, item.name);
        }
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;  // gone already with its key
        if (status != ERROR_SUCCESS)
            return status;
        announce('-', item);
        std::fflush(stdout);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        if (whole) {
            std::erase_if(values_, [&](const Item& value) {
                return value.hive == item.hive &&
                       (value.path == item.path || value.path.starts_with(item.path + "\\"));
            });
        }
        return ERROR_SUCCESS;
    }

    // A key that another worker deleted meanwhile: nothing to read.
    static bool gone(LONG status)
    {
        return status == ERROR_FILE_NOT_FOUND || status == ERROR_KEY_DELETED || status == ERROR_NO_MORE_ITEMS;
    }

    // Reads a worker's key (this one's or another's) with everything below
    // it and checks every value's bytes.
    LONG readOther()
    {
        const char hive = anyHive();
        KeyRef root, torture, start;
        orv::platform::KeyInfo info;
        std::string child;
        LONG status = store_->root(rootOf(hive), root);
        if (status == ERROR_SUCCESS)
            status = store_->openPath(root, base(hive), torture);
        if (status == ERROR_SUCCESS)
            status = store_->info(torture, info);
        if (status == ERROR_SUCCESS && info.subKeys == 0)
            return ERROR_SUCCESS;
        if (status == ERROR_SUCCESS)
            status = store_->subKeyAt(torture, static_cast<DWORD>(pick(static_cast<int>(info.subKeys))), child);
        if (status == ERROR_SUCCESS)
            status = store_->openPath(torture, child, start);
        const std::string top = base(hive) + "\\" + child;
        std::string wrong;
        if (status == ERROR_SUCCESS) {
            status = store_->walkTree(
                start,
                [&](std::string_view path, const std::vector<orv::platform::NamedValue>& values) {
                    const std::string full = path.empty() ? top : top + "\\" + std::string(path);
                    for (const auto& value : values) {
                        if (value.type != REG_BINARY || value.data != orv::test::tortureData(full, value.name)) {
                            wrong = full + " " + value.name;
                            return false;
                        }
                    }
                    return true;
                },
                nullptr);
        }
        if (!wrong.empty()) {
            fail("wrong bytes in " + wrong);
            return -1;
        }
        if (gone(status))
            return ERROR_SUCCESS;
        if (status == ERROR_SUCCESS) {
            std::printf("r\n");
            std::fflush(stdout);
        }
        return status;
    }

    QString folder_;
    std::string name_;
    std::mt19937 random_;
    std::shared_ptr<RegistryBackend> store_;
    unsigned sequence_ = 0;
    std::vector<Item> values_;  // announced, not deleted since
    std::vector<Item> keys_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    Worker worker(QString::fromLocal8Bit(argv[1]), argv[2], static_cast<std::uint32_t>(std::stoul(argv[3])));
    return worker.run(std::stoi(argv[4]));
}
