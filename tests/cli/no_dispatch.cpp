// A loadable library that lacks DispatchAPI, for codewren-host's load error.
extern "C" int NotTheKitEntry()
{
    return 0;
}
